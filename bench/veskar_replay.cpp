// Title D's captured screen replay: one replay of the synthetic 320x200
// screen (a tile decoded per background pixel, the sprites, the colour list)
// should stay under 4 ms, a quarter of a frame; the VRAM proof of the
// synthetic trace (load, replay through the port model, compare) is timed
// beside it, and the game E009 chain's generation-51 binder over the
// captured run's generation VDC trace should walk at least 50 MB of trace
// text a second. One composition of the file-select screen's 256x240 frame
// from the captured run's VRAM and sprite table should take under 2 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_e009_run.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "support/veskar_capture_builder.h"
#include "support/veskar_capture_run.h"
#include "veskar/view/veskar_v1_capture_bundle.h"
#include "veskar/trace/veskar_v1_e009_chain.h"
#include "veskar/trace/veskar_v1_file_select.h"
#include "veskar/view/veskar_v1_vdc_io_trace.h"
#include "veskar/view/veskar_v1_vram_trace_replay.h"
#include "veskar/view/veskar_vp.h"

namespace {

namespace vk = gktest::veskar;

// Four benchmarks time the screen replay, the VRAM proof, the generation-51 binder and the
// file-select composition. prepare does the work they depend on: it writes the capture files,
// installs the catalogue, runs the binder chain up to generation 49 and loads the capture into
// g_vp. The timed bodies then use those shared globals and the test support's snapshots, and mark
// the run as failed when a call does not give its expected result. report looks up the mean times
// by the names given to timed_loop, and releases the viewport and the catalogue at the end.
std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;
VeskarVp *g_vp = nullptr;

// Works only after prepare has set g_dir, so callers build their paths at run time and not in
// global initialisers.
std::string file(const char *name) { return g_dir + "/" + name; }

void BM_Replay(benchmark::State &state) {
    benchsupport::timed_loop(state, "replay", [&] {
        // The call returns a pixel count, and a full screen is 320 * 200 = 64000. A lower count
        // would mean less work behind the time, so it is treated as a failure.
        if (veskar_v1_vram_trace_render_authenticated_screen(g_vp) != 320 * 200)
            state.SkipWithError("the replay did not resolve the whole screen");
    });
}

void BM_VramProof(benchmark::State &state) {
    const std::string trace_path = file("trace.vdc-io"), vram_path = file("trace.vram");
    benchsupport::timed_loop(state, "proof", [&] {
        // Both records start zeroed in each iteration, and loading the trace from disk is part of
        // the measured time.
        VeskarV1VdcIoTrace trace = {};
        VeskarV1VramProof proof = {};
        // The comparison with the snapshot runs only if the trace loaded. The trace is freed
        // before ok is looked at, so a failed proof gives up its memory too.
        const int ok = veskar_v1_mednafen_vdc_io_trace_load_file(trace_path.c_str(), &trace) == 1 &&
                       veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), &proof) == 1;
        veskar_v1_mednafen_vdc_io_trace_free(&trace);
        if (!ok) state.SkipWithError("the trace did not prove the VRAM");
    });
}

// The generation-51 binder's inputs, and the trace text it walks (up to
// and with the generation's boundary line).
VeskarV1Generation49Graphics g_generation49 = {};
// Length in bytes, set by prepare and divided by the mean time in report to give the throughput.
size_t g_generation51_walk = 0;

void BM_Generation51Frame(benchmark::State &state) {
    const vk::E009Run &run = vk::e009_run();
    const std::string &image = vk::disc().us_bin;
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    // Gives a byte view of the string without copying it. The strings belong to the shared run and
    // disc, which outlive the loop.
    auto u8 = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
    benchsupport::timed_loop(state, "generation51", [&] {
        // The binder fills this record afresh each time from the same generation-49 record, so no
        // iteration depends on the one before.
        VeskarV1Generation51Frame frame;
        if (veskar_v1_raw_loader_trace_bind_game_generation51_frame(
                &g_generation49, run.generation_vdc.c_str(), run.vdc_state_generation51.c_str(),
                u8(run.vram_generation51), run.vram_generation51.size(), u8(run.palette_generation51),
                run.palette_generation51.size(), u8(run.sat_generation51), run.sat_generation51.size(), u8(image),
                image.size(), md5, &frame) != 1)
            state.SkipWithError("the generation-51 frame did not bind");
    });
}

void BM_FileSelectComposition(benchmark::State &state) {
    const vk::FileSelectSnapshots &f = vk::file_select_snapshots();
    auto u8 = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
    // The output buffer is static, so it takes no stack space and every iteration writes to the
    // same cells.
    static uint16_t cells[VKR_FILE_SELECT_FRAME_CELLS];
    benchsupport::timed_loop(state, "file_select", [&] {
        if (vkr_trace_compose_file_select_source_frame(u8(f.vram), f.vram.size(), u8(f.sat), f.sat.size(),
                                                       vk::kFileSelectScroll, cells) != 1)
            state.SkipWithError("the file-select frame did not compose");
    });
}

// Each benchmark repeats for at least a second of wall-clock time. The proof also reads files, and
// waiting for them would not show up as CPU time.
BENCHMARK(BM_Replay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_VramProof)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Generation51Frame)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_FileSelectComposition)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-veskar-replay");
    const vk::CaptureBundle bundle = vk::capture_bundle();
    // The folder check comes first, so nothing is written to paths built from an empty folder
    // name.
    if (g_dir.empty() || !vk::write_capture_bundle(g_dir, bundle)) return false;
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    // The catalogue takes the disc's statements and those of this capture bundle together, and is
    // in place before the chain and the viewport below are set up.
    if (!g_catalogue->install(vk::catalogue_text() + vk::capture_catalogue_statements(bundle), &error)) return false;
    // The game E009 chain up to generation 49, whose record the timed
    // binder takes.
    {
        const vk::E009Run &run = vk::e009_run();
        const std::string &image = vk::disc().us_bin;
        const uint8_t *b = reinterpret_cast<const uint8_t *>(image.data());
        auto u8 = [](const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); };
        const char *md5 = veskar_v1_track02_md5_for_variant(2);
        VeskarV1E009DestinationBinding destination = {};
        VeskarV1E009ConsumerBinding consumer = {};
        VeskarV1E009NextParameters next = {};
        VeskarV1E009VdcPayload payload = {};
        VeskarV1E009VdcPresentation presentation = {};
        // Each call takes the record filled by the one before: destination, consumer, next,
        // payload, presentation. The || chain stops at the first result other than 1, so no later
        // step runs on a record that was not bound.
        if (veskar_v1_raw_loader_trace_bind_game_e009_destination(run.game.c_str(), run.cd_state.c_str(), b,
                                                                  image.size(), md5, &destination) != 1 ||
            veskar_v1_raw_loader_trace_bind_game_e009_consumer(&destination, run.consumer.c_str(), b, image.size(),
                                                               md5, &consumer) != 1 ||
            veskar_v1_raw_loader_trace_bind_game_e009_next_parameters(&consumer, run.loader.c_str(), &next) != 1 ||
            veskar_v1_raw_loader_trace_bind_game_e009_vdc_payload(&next, run.cd_state.c_str(),
                                                                  run.generation_vdc.c_str(), b, image.size(),
                                                                  u8(run.vram_generation6),
                                                                  run.vram_generation6.size(), md5, &payload) != 1 ||
            veskar_v1_raw_loader_trace_bind_game_e009_vdc_presentation(
                &payload, run.generation_vdc.c_str(), run.vdc_state_generation7.c_str(), u8(run.vram_generation6),
                run.vram_generation6.size(), u8(run.vram_generation7), run.vram_generation7.size(),
                u8(run.palette_generation7), run.palette_generation7.size(), b, image.size(), md5,
                &presentation) != 1)
            return false;
        // Only this last record is kept after the block, as the input of BM_Generation51Frame. The
        // steps before it run once and stay out of the timings.
        if (veskar_v1_raw_loader_trace_bind_game_generation49_graphics(&presentation, run.cd_state.c_str(),
                                                                       run.generation_vdc.c_str(), b, image.size(),
                                                                       md5, &g_generation49) != 1)
            return false;
        // The space after 51 is part of the search text, so a longer number such as 510 cannot
        // match.
        const size_t boundary = run.generation_vdc.find("scsi_generation_vdc_snapshot_boundary scsi_generation=51 ");
        if (boundary == std::string::npos) return false;
        // Adding 1 counts the newline itself: if it sits at index 1080, the walk is 1081 bytes.
        // The boundary line must end with a newline, because without one npos + 1 wraps to 0.
        g_generation51_walk = run.generation_vdc.find('\n', boundary) + 1;
    }
    g_vp = new VeskarVp;
    // The viewport is initialised before the capture files are loaded into it. BM_Replay later
    // draws from this loaded state without reading the files again.
    if (!veskar_vp_init(g_vp)) return false;
    return veskar_vp_try_capture_paths(g_vp, file("trace.vram").c_str(), file("trace.vce").c_str(),
                                       file("trace.vdc-state").c_str(), file("trace.sat").c_str(),
                                       file("trace.vdc-io").c_str(), nullptr, nullptr) == 1;
}

void report() {
    const auto &seconds = benchsupport::mean_seconds();
    const auto replay = seconds.find("replay"), proof = seconds.find("proof");
    // A benchmark that did not run, for example because a filter left it out, has no entry in the
    // map, so each time is looked up before it is printed.
    if (replay != seconds.end())
        std::printf("one replay of the 320x200 screen: %.3f ms (goal: under 4 ms)\n", replay->second * 1e3);
    // The proof runs once more here because the timed loop throws its counts away. If the trace
    // does not load, the comparison is skipped and the zeroed record prints as zeros.
    VeskarV1VdcIoTrace trace = {};
    VeskarV1VramProof p = {};
    const int proven = veskar_v1_mednafen_vdc_io_trace_load_file(file("trace.vdc-io").c_str(), &trace) == 1 &&
                       veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, file("trace.vram").c_str(), &p) == 1;
    std::printf("VRAM proof of the synthetic trace: %s, %u data writes, %u words touched, %u matching, %u differing",
                proven ? "proven" : "NOT proven", p.data_writes, p.words_touched, p.words_matching, p.words_differing);
    veskar_v1_mednafen_vdc_io_trace_free(&trace);
    // The text above ends without a newline, so the time can follow on the same line when there is
    // one.
    if (proof != seconds.end()) std::printf(" (%.3f ms)", proof->second * 1e3);
    std::printf("\n");
    const auto frame = seconds.find("generation51");
    // The time is a divisor, so zero is ruled out first. A megabyte is 1e6 bytes here: 1000000
    // bytes in 0.010 s would print as 100.0 MB/s.
    if (frame != seconds.end() && frame->second > 0)
        std::printf("the generation-51 frame binder: %.1f MB/s of trace text (%zu bytes, %.3f ms; goal: at least 50 MB/s)\n",
                    (double)g_generation51_walk / frame->second / 1e6, g_generation51_walk, frame->second * 1e3);
    const auto compose = seconds.find("file_select");
    if (compose != seconds.end())
        std::printf("one composition of the file-select 256x240 frame: %.3f ms (goal: under 2 ms)\n",
                    compose->second * 1e3);
    // The viewport's own resources are released before the object itself. The null test guards
    // only veskar_vp_free, since delete accepts a null pointer.
    if (g_vp) veskar_vp_free(g_vp);
    delete g_vp;
    g_vp = nullptr;
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

// The check command true succeeds every time, so this program asks for no outside tool. The folder
// is passed by address because prepare fills it in later.
int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"veskar_replay", "true", "", "the synthetic capture bundle", prepare, report, &g_dir});
}
