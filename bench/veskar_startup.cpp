// Title D's start-up on the synthetic US BIN: the start-up media capture
// (it scans the image several times, once per launch; goal under 250 ms)
// and one forcefield entry into dungeon 1 with the world copies it makes
// (goal under 50 ms), handed the proof the launch keeps with the image as
// the program does, so the image is not hashed inside it. The stage-two hand-off and the initial level's
// binding, which the entry's checks run, are timed on their own too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/party/veskar_v1_champions.h"
#include "veskar/progression/veskar_v1_dungeon_progression.h"
#include "veskar/startup/veskar_v1_runtime_entry.h"
#include "veskar/trace/veskar_v1_stage2_handoff.h"
#include "veskar/startup/veskar_v1_startup_flow.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/formats/veskar_v1_track02_initial_level.h"
#include "veskar/world/veskar_v1_world.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

// Pointer and length are fetched by separate calls, so disc() must give the same disc each time
// for the two to describe the same bytes.
const uint8_t *image() { return reinterpret_cast<const uint8_t *>(vk::disc().us_bin.data()); }
uint64_t length() { return vk::disc().us_bin.size(); }
const char *md5() { return veskar_v1_track02_md5_for_variant(2); }

// The receipt is allocated once, ahead of the loop, so the timing holds the capture and no
// allocation of the record.
void BM_Capture(benchmark::State &state) {
    auto receipt = std::make_unique<VeskarV1StartupMediaReceipt>();
    benchsupport::timed_loop(state, "capture", [&] {
        veskar_v1_startup_media_capture_track02_state_receipt(image(), length(), md5(), receipt.get());
        benchmark::DoNotOptimize(receipt.get());
    });
    // Shows what the last pass left in the receipt. The loop checks no result, so these two counts
    // are where a capture that found too little would show.
    std::printf("capture: samples=%d complete routes=%d\n", (int)receipt->sample_count,
                veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(receipt.get()));
}

// Prepares one world ready for entry, then enters from a fresh copy of it on each pass.
void BM_ForcefieldEntry(benchmark::State &state) {
    auto base = std::make_unique<VeskarV1World>();
    // Clears the whole object, padding included, so that the raw copy in the loop reads only bytes
    // that were set. The cast to void tells the compiler that a bytewise write is meant.
    std::memset(static_cast<void *>(base.get()), 0, sizeof *base);
    veskar_v1_world_init(base.get());
    base->progression.current_dungeon = 1;
    // Dungeons are numbered from 1 but the states from index 0, so entry 0 belongs to dungeon 1.
    base->progression.dungeon_states[0] = VESKAR_DUNGEON_AVAILABLE;
    veskar_v1_party_init(&base->party, 0);
    veskar_v1_party_init_veskar_from_track02(&base->party, image(), length(), md5());
    // Eight pointers to one literal. The request keeps names.data(), so the vector must outlive it
    // and must not grow afterwards.
    std::vector<const char *> names(8, "HERO");
    const VeskarV1RuntimeEntryRequest request{image(), length(), md5(), names.data(), (int32_t)names.size()};
    // Made once, as the launch does on the bytes the view then owns.
    VeskarV1Track02Proof proof{};
    if (veskar_v1_track02_prove(image(), length(), md5(), &proof) != 1) {
        // Returning here leaves the loop unentered, so no time is taken under "forcefield" for a
        // run that had no proof.
        state.SkipWithError("no proof");
        return;
    }
    auto world = std::make_unique<VeskarV1World>();
    auto result = std::make_unique<VeskarV1RuntimeEntryResult>();
    char message[256];
    benchsupport::timed_loop(state, "forcefield", [&] {
        // Entry changes the world, so each pass puts back the state from before it; otherwise the
        // second pass would start inside the dungeon. The copy is part of the measured time.
        std::memcpy(static_cast<void *>(world.get()), base.get(), sizeof *base);
        VeskarV1StartupFlow flow;
        veskar_v1_startup_flow_init(&flow);
        // The flow must go through its steps in order: the stage first, then two different
        // mirrors, then the entry. It starts anew on each pass, like the world.
        veskar_v1_startup_choose_stage(&flow, &world->progression, 1);
        veskar_v1_startup_select_mirror(&flow, 0);
        veskar_v1_startup_select_mirror(&flow, 1);
        // On failure the text in message becomes the benchmark's error, so the refusal is reported
        // in the entry's own words.
        if (veskar_v1_startup_runtime_enter_from_forcefield_proven(&flow, world.get(), &request, &proof,
                                                                   result.get(), message, sizeof message) != 1) {
            state.SkipWithError(message);
        }
    });
    std::printf("forcefield entry: %s\n", message);
}

void BM_Stage2Handoff(benchmark::State &state) {
    VeskarV1Stage2Handoff h;
    benchsupport::timed_loop(state, "stage2-handoff", [&] {
        if (veskar_v1_stage2_runtime_handoff_from_original_media(image(), length(), md5(), &h) != 1) {
            state.SkipWithError("no hand-off");
        }
    });
}

// Binds from the first of the disc's known descriptor anchors, so the time is for one given
// candidate and includes no search for an anchor by the benchmark.
void BM_InitialLevelBinding(benchmark::State &state) {
    VeskarV1Track02InitialLevelBinding b;
    benchsupport::timed_loop(state, "initial-level", [&] {
        if (veskar_v1_track02_bind_initial_level_candidate(image(), length(), md5(), vk::kUsBinDescriptorAnchors[0],
                                                           &b) != 1) {
            state.SkipWithError("no initial level");
        }
    });
}

BENCHMARK(BM_Capture)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ForcefieldEntry)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Stage2Handoff)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_InitialLevelBinding)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

// An empty directory name means that none could be made; the && then skips the install and the
// result is false.
bool prepare() {
    g_dir = benchsupport::make_temp_dir("gk-bench-veskar-startup");
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    return !g_dir.empty() && g_catalogue->install(vk::catalogue_text(), &error);
}

void report() {
    const auto &seconds = benchsupport::mean_seconds();
    // Goals are in seconds, like the means, and the names must match those given to timed_loop.
    // The first pair spells out its type and the second takes it over.
    for (const auto &[name, goal] : {std::pair<const char *, double>{"capture", 0.250}, {"forcefield", 0.050}}) {
        auto at = seconds.find(name);
        // A benchmark that was filtered out or skipped has no mean, and gets no verdict.
        if (at == seconds.end()) continue;
        // The verdict uses the unrounded mean, so 0.24996 s prints as 250.0 ms and still counts as
        // met, while exactly 0.250 s is missed.
        std::printf("%-12s %.1f ms (goal under %.0f ms): %s\n", name, at->second * 1e3, goal * 1e3,
                    at->second < goal ? "met" : "missed");
    }
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

// The directory is passed by address because prepare fills it in only later.
int main(int argc, char **argv) {
    return benchsupport::run_main(argc, argv,
                                  {"veskar_startup", "true", "", "the synthetic title D disc", prepare, report,
                                   &g_dir});
}
