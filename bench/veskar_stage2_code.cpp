// Title D's code catalogues over the synthetic US BIN (some seven megabytes
// of raw sectors), each scanning the whole image, and the full set of
// stage-two verifiers against the test catalogue's reference programs; and
// the initial-level loader chain's root and last member on a 1 MiB
// main-RAM loader trace (the captured run's chain among loader stores).
// Goals: every catalogue at least 200 MB/s of image; the last chain member
// at most three times the root.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "support/test_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/trace/veskar_v1_code_catalogs.h"
#include "veskar/trace/veskar_v1_initial_level_chain.h"
#include "veskar/trace/veskar_v1_stage2_code.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
// Made by prepare and deleted by report, so the installed catalogue spans all the timed runs and
// goes at a set moment instead of at static destruction.
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

// Record has to be named by the caller, since no argument gives it away, while Fn is deduced. A
// function passed here must take the image, its length, the MD5 text and a Record to fill, and
// return 1 on success.
template <typename Record, typename Fn>
void scan(benchmark::State &state, const char *name, Fn fn) {
    const std::string &image = vk::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    // Static, so the record stays off the stack whatever its size. The five callers each name a
    // different Record, so each has its own object, and it is reused from one pass to the next.
    static Record out;
    benchsupport::timed_loop(state, name, [&] {
        // Tested on each pass, so that a scan that gives up early is reported as an error and not
        // as a very fast result.
        if (fn(bytes, image.size(), md5.c_str(), &out) != 1) state.SkipWithError("the catalogue did not scan");
        benchmark::DoNotOptimize(out);
    });
    // The casts come before the multiplication to keep it in 64 bits: 1,000 passes over seven
    // megabytes is already 7,000,000,000 bytes. At the goal of 200 MB/s one pass takes about 35
    // ms.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)image.size());
}

void BM_PceIo(benchmark::State &state) {
    scan<VeskarV1Track02PceIoCatalog>(state, "pce-io", veskar_v1_track02_catalog_pce_io);
}
void BM_SyscardCalls(benchmark::State &state) {
    scan<VeskarV1Track02SyscardCallCatalog>(state, "syscard-calls", veskar_v1_track02_catalog_syscard_calls);
}
void BM_CdPlay(benchmark::State &state) {
    scan<VeskarV1Track02CdPlayCandidates>(state, "cd-play", veskar_v1_track02_scan_cd_play_candidates);
}
void BM_VdcDisplay(benchmark::State &state) {
    scan<VeskarV1Track02VdcDisplayConfig>(state, "vdc-display", veskar_v1_track02_extract_vdc_display_config);
}
void BM_JoypadActions(benchmark::State &state) {
    scan<VeskarV1Track02JoypadActions>(state, "joypad-actions", veskar_v1_track02_extract_joypad_actions);
}

// Sets no byte count, so the figure to read is the time for one set of three verifiers.
void BM_AllVerifiers(benchmark::State &state) {
    const std::string &image = vk::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    benchsupport::timed_loop(state, "verifiers", [&] {
        VeskarV1Stage2CodeReceipt r;
        // The return values are added up and not joined with &&, so all three verifiers run, and
        // are timed, even if the first one refuses.
        int sum = veskar_v1_track02_verify_stage2_enclosing_45xx_callees(bytes, image.size(), md5.c_str(), &r);
        sum += veskar_v1_track02_verify_stage2_l3114_tier3_callees(bytes, image.size(), md5.c_str(), &r);
        sum += veskar_v1_track02_verify_stage2_dispatch_machine(bytes, image.size(), md5.c_str(), &r);
        // An accepting verifier returns 1, so 1 + 1 + 1 = 3 is the one good total; a single
        // refusal returning 0 leaves 2.
        if (sum != 3) state.SkipWithError("a verifier refused the disc");
        benchmark::DoNotOptimize(r);
    });
}

// The captured run's hand-off, manifest-complete, and its chain trace with
// loader stores wherever other lines may stand, to just under 1 MiB.
std::unique_ptr<VeskarV1InitialLevelHandoff> g_handoff;
// Built once by prepare_chain and read by both chain benchmarks, so root and last member are
// compared on the same text.
std::string g_chain_trace;

// Fills g_handoff and g_chain_trace, which both chain benchmarks read without a check of their
// own; a false return has to stop the run before they start.
bool prepare_chain() {
    const vk::Disc &d = vk::disc();
    const vk::CaptureRun &run = vk::capture_run();
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    const auto *image = reinterpret_cast<const uint8_t *>(d.us_bin.data());
    g_handoff = std::make_unique<VeskarV1InitialLevelHandoff>();
    // Needed only while the hand-off is being bound, so it is local and freed on return, whereas
    // g_handoff lives until report.
    auto binding = std::make_unique<VeskarV1CoalescedE009Binding>();
    VeskarV1CaptureManifest m;
    // The order matters: the bound sector feeds the hand-off, and the parsed manifest is then tied
    // to that hand-off, which is both input and output of the last call. The || stops at the first
    // step that fails, so no step works on an unfilled record. The paths, system card and trace in
    // the manifest text must be the same as those given to the last call.
    if (veskar_v1_capture_manifest_parse(
            vk::capture_manifest_text("/d/us.bin", d.us_bin, "/d/card.pce", run.system_card,
                                      "/d/trace.txt", run.us_coalesced)
                .c_str(),
            &m) != 1 ||
        veskar_v1_raw_loader_trace_bind_coalesced_later_e009_raw_sector(
            run.us_coalesced.c_str(), image, d.us_bin.size(), md5, binding.get()) != 1 ||
        veskar_v1_raw_loader_trace_bind_initial_level_handoff(binding.get(), image, d.us_bin.size(),
                                                              md5, g_handoff.get()) != 1 ||
        veskar_v1_raw_loader_trace_bind_capture_manifest_to_initial_level_handoff(
            g_handoff.get(), &m, "/d/us.bin", md5, "/d/card.pce",
            gktest::md5_of(run.system_card).c_str(), "/d/trace.txt",
            gktest::md5_of(run.us_coalesced).c_str(), g_handoff.get()) != 1)
        return false;
    // Each address pair differs by the same 1ee000: 2300 becomes 1f0300 and 4a00 becomes 1f2a00.
    // Keep the pairs in step when changing either address.
    const std::string store =
        "main_ram_loader_write sequence=1 dispatch_sequence=unbound logical_destination=2300 "
        "physical_destination=1f0300 value=0 writer_pc=4a00 writer_physical_pc=1f2a00\n";
    // The length without any padding, from which both the number of gaps and the room left are
    // worked out.
    const size_t bare = vk::initial_level_chain_trace(d.us_bin).size();
    // Counts the places for padding by putting one store in each and dividing the growth by the
    // length of a store. With a store of 161 bytes, a growth of 1,610 bytes means 10 gaps.
    const size_t gaps =
        (vk::initial_level_chain_trace(d.us_bin, store).size() - bare) / store.size();
    std::string gap;
    // Every gap gets the same whole number of stores, rounded down so that the total stays within
    // the limit. With 10 gaps and 8,576 bare bytes, 1,040,000 / 1,610 gives 645 stores a gap and a
    // trace of 1,047,026 bytes.
    for (size_t i = 0; i < ((1u << 20) - bare) / (gaps * store.size()); ++i) gap += store;
    g_chain_trace = vk::initial_level_chain_trace(d.us_bin, gap);
    return g_chain_trace.size() <= (1u << 20);
}

// The root is bound from the hand-off and the trace alone, with no disc image, and its time is the
// base for the goal of three times.
void BM_ChainRoot(benchmark::State &state) {
    benchsupport::timed_loop(state, "chain-root", [&] {
        VeskarV1InitialPostEnvelopeTransfer t;
        if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
                g_handoff.get(), g_chain_trace.c_str(), &t) != 1)
            state.SkipWithError("the root did not bind");
        benchmark::DoNotOptimize(t);
    });
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_chain_trace.size());
}

// Starts from the same hand-off and trace as the root, not from the root's result, so its time
// covers everything this one call does to reach the last member.
void BM_ChainLast(benchmark::State &state) {
    const std::string &image = vk::disc().us_bin;
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    static VeskarV1InitialPostEnvelopeLoopContinuation out;
    benchsupport::timed_loop(state, "chain-last", [&] {
        if (veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
                g_handoff.get(), g_chain_trace.c_str(), bytes, image.size(), md5, &out) != 1)
            state.SkipWithError("the last member did not bind");
        benchmark::DoNotOptimize(out);
    });
    // Counts the trace only, though the image is passed too, so that the rate can be set directly
    // against that of the root.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_chain_trace.size());
}

// Wall-clock time decides both the length of a run, at least one second, and the rate reported.
BENCHMARK(BM_PceIo)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_SyscardCalls)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_CdPlay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_VdcDisplay)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_JoypadActions)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_AllVerifiers)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ChainRoot)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ChainLast)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// The catalogue holds the disc's statements and those of the captured run together. The && keeps
// prepare_chain from running unless the install succeeded.
bool prepare() {
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    return g_catalogue->install(
               vk::catalogue_text() + vk::capture_run_catalogue_statements(vk::capture_run()),
               &error) &&
           prepare_chain();
}

// Has to come after the last benchmark, since it frees the hand-off that the chain benchmarks
// dereference. The sizes are printed first.
void report() {
    std::printf("image: the synthetic US BIN, %zu bytes; chain trace: %zu bytes\n",
                vk::disc().us_bin.size(), g_chain_trace.size());
    g_handoff.reset();
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(
        argc, argv, {"veskar_stage2_code", "true", "", "the synthetic title D disc", prepare, report, &g_dir});
}
