// Title D's start-up bridge as the game view uses it on the synthetic
// disc: the full-start receipt built for every key, click, layout query and
// frame, with and without drawing the screen's Track 02 routes (goal with
// drawing: under 2 ms), and the UI-caller receipt; then the size of each
// record, since those above 64 KiB are kept one per view, not on the stack.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_boot_startup_host_render.h"
#include "veskar/startup/veskar_v1_launch.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;
VeskarV1Launch *g_launch = nullptr;
// A separate copy of the launch's media receipt, which prepare can alter while the launch keeps
// its own.
VeskarV1StartupMediaReceipt *g_media = nullptr;

// One byte a pixel, row after row, 64,000 bytes in all.
struct Picture {
    uint8_t pixels[320 * 200];
};
// The drawing callback; u is the Picture given in the ops. The bounds test protects neighbouring
// rows as well as the ends: x = 320, y = 0 would land on index 320, the first pixel of row 1. The
// point (10, 2) goes to 2 * 320 + 10 = 650, and only the low eight bits of the colour are kept.
void plot(void *u, int x, int y, int c) {
    if (x >= 0 && x < 320 && y >= 0 && y < 200) static_cast<Picture *>(u)->pixels[y * 320 + x] = (uint8_t)c;
}

// Reads g_launch, so it can be called only between a successful prepare and report.
VeskarV1BootStartupSnapshot snapshot(uint32_t phase) {
    // Static because the snapshot carries only a pointer to it; an ordinary local array would be
    // gone once the function returned.
    static const int32_t selection[3] = {-1, -1, -1};
    VeskarV1BootStartupSnapshot s;
    // Every field not set below is zero, so a field added to the record later starts out defined.
    std::memset(&s, 0, sizeof s);
    s.phase = phase;
    s.stage = 1;
    s.profile = g_launch->profile;
    s.world = g_launch->world;
    s.asset = g_launch->asset;
    s.resume_vksv_slot = s.resume_srm_slot = -1;
    s.selection = selection;
    s.selection_length = 3;
    return s;
}

// Runs once without and once with drawing; the difference between the two times is the cost of the
// routes drawn.
void BM_FullStart(benchmark::State &state) {
    const bool draw = state.range(0) != 0;
    auto picture = std::make_unique<Picture>();
    // Of the callbacks only plot is supplied. The picture pointer comes back to it as its first
    // argument.
    const VeskarV1StartupGraphicsOps ops{picture.get(), nullptr, nullptr, plot, nullptr};
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    const VeskarV1BootStartupSnapshot s = snapshot(VESKAR_STARTUP_READY);
    benchsupport::timed_percentiles(state, [&] {
        // Inside the timed part, since each receipt is built from a freshly initialised record;
        // its cost therefore counts towards the goal.
        veskar_v1_boot_startup_full_start_receipt_init(full.get());
        if (!veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(
                &s, g_media, draw ? &ops : nullptr, full.get()))
            state.SkipWithError("no full-start receipt");
        benchmark::DoNotOptimize(full->words);
    });
}

// The full-start receipt is made once, undrawn and outside the loop, so the time is for deriving
// the UI receipt from it alone.
void BM_UiCaller(benchmark::State &state) {
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    const VeskarV1BootStartupSnapshot s = snapshot(VESKAR_STARTUP_READY);
    if (!veskar_v1_boot_startup_full_start_receipt_from_snapshot_with_media_receipt(&s, g_media, nullptr,
                                                                                   full.get()))
        state.SkipWithError("no full-start receipt");
    benchsupport::timed_percentiles(state, [&] {
        veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), -1, -1, -1, ui.get());
        benchmark::DoNotOptimize(ui->ready);
    });
}

BENCHMARK(BM_FullStart)->ArgName("draw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_UiCaller)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The order matters: the home directory, the disc files and the catalogue must all be in place
// before the launch is made, since the launch is given the path of those files.
bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-veskar-bridge");
    if (g_dir.empty()) return false;
    // Set before the launch, so that code looking up HOME in this process finds the temporary
    // directory and not the user's own.
    setenv("HOME", g_dir.c_str(), 1);
    if (!vk::write_us_bin_cue(g_dir + "/us")) return false;
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    if (!g_catalogue->install(vk::catalogue_text(), &error)) return false;
    g_launch = new VeskarV1Launch;
    // Text still in the stdio buffer would otherwise be written after the switch and vanish into
    // /dev/null.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    // Descriptor 1 keeps /dev/null open by itself, so the extra one can be closed. If the open
    // failed, the launch simply prints as usual.
    if (null >= 0) dup2(null, 1), close(null);
    const int ok = veskar_v1_boot_startup_launch_alloc((g_dir + "/us").c_str(), nullptr, nullptr, nullptr, g_launch);
    // Pushes out what the launch printed while descriptor 1 still leads to /dev/null; flushed
    // later, it would appear in the benchmark's output.
    std::fflush(stdout);
    if (saved >= 0) dup2(saved, 1), close(saved);
    // Tested only after stdout is back, so a failed launch doesn't leave later messages silenced.
    if (!ok) return false;
    // The synthetic routes are a tile short of an admitted group: admit it,
    // so that the drawing measured is the whole atlas road.
    g_media = new VeskarV1StartupMediaReceipt(g_launch->media_receipt);
    // Sets the four lowest bits and keeps the rest, so 0x5 becomes 0xF and 0x10 becomes 0x1F.
    g_media->raw_group.mask |= 0xF;
    return true;
}

void report() {
    struct Size {
        const char *name;
        size_t bytes;
    } const sizes[] = {
        {"VeskarV1BootStartupSnapshot", sizeof(VeskarV1BootStartupSnapshot)},
        {"VeskarV1BootStartupViewModel", sizeof(VeskarV1BootStartupViewModel)},
        {"VeskarV1BootStartupRenderRouteReceipt", sizeof(VeskarV1BootStartupRenderRouteReceipt)},
        {"VeskarV1BootStartupHostViewReceipt", sizeof(VeskarV1BootStartupHostViewReceipt)},
        {"VeskarV1BootStartupGraphicsRouteReceipt", sizeof(VeskarV1BootStartupGraphicsRouteReceipt)},
        {"VeskarV1BootStartupFullStartReceipt", sizeof(VeskarV1BootStartupFullStartReceipt)},
        {"VeskarV1HostRenderReceipt", sizeof(VeskarV1HostRenderReceipt)},
        {"VeskarV1BootStartupMenuRuntimeHandoff", sizeof(VeskarV1BootStartupMenuRuntimeHandoff)},
        {"VeskarV1BootStartupUiCallerReceipt", sizeof(VeskarV1BootStartupUiCallerReceipt)},
        {"VeskarV1StartupActionReceipt", sizeof(VeskarV1StartupActionReceipt)},
    };
    std::printf("record sizes (above 64 KiB: one per view, never on the stack):\n");
    // The mark is for sizes strictly above the limit: 65,536 bytes goes unmarked, 65,537 is
    // marked.
    for (const Size &s : sizes)
        std::printf("  %-42s %9zu bytes%s\n", s.name, s.bytes, s.bytes > 64 * 1024 ? "  > 64 KiB" : "");
    // Cleanup needs the record itself, so it comes before the delete. The null test covers a
    // prepare that stopped before the launch was made.
    if (g_launch) veskar_v1_boot_startup_launch_cleanup(g_launch);
    delete g_launch;
    g_launch = nullptr;
    delete g_media;
    g_media = nullptr;
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv, {"veskar_startup_bridge", "true", "", "the synthetic title D disc",
                                               prepare, report, &g_dir});
}
