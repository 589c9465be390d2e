// Title D's launch evidence on fuzzed files: the evidence reader at several
// limits, and the initial-level manifest application with the input as the
// manifest file or as the loader trace it names, over a small image no trace
// binds to and over the synthetic US BIN with its captured run's system card
// (the test support's, named by the catalogue). A manifest is admitted
// exactly when its trace binds: the profile then holds a manifest-bound
// hand-off naming that trace; a refusal leaves the profile as it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "shared/media/asset_md5_m12.h"
#include "fuzz/fuzz_file.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "veskar/startup/veskar_v1_capture_manifest.h"
#include "veskar/startup/veskar_v1_launch.h"

namespace {

struct Road {
    std::string track02, card, manifest;
    char track02_md5[33] = "", card_md5[33] = "";
};

// Writes the manifest naming the road's image and card with `trace` as the
// loader trace; false when the trace's MD5 cannot be taken.
bool name_trace(const Road &road, const std::string &trace) {
    char trace_md5[33] = "";
    if (!m12_file_md5_hex(trace.c_str(), trace_md5)) return false;
    const std::string text = "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=" + road.track02 + "\ntrack02_md5=" +
                             road.track02_md5 + "\nsystem_card_path=" + road.card + "\nsystem_card_md5=" +
                             road.card_md5 + "\nloader_trace_path=" + trace + "\nloader_trace_md5=" + trace_md5;
    return fuzzfile::put(road.manifest, text.data(), text.size());
}

// The application of one manifest path: 1 admitted, 0 refused; aborts when
// the two entry points disagree or a refusal moved the profile.
int apply_manifest(const Road &road, const std::string &path) {
    auto profile = std::make_unique<VeskarV1BootProfile>();
    veskar_v1_boot_profile_init(profile.get());
    profile->hash_verified = 1;
    std::snprintf(profile->graphics_path, sizeof profile->graphics_path, "%s", road.track02.c_str());
    std::memcpy(profile->graphics_md5, road.track02_md5, 33);
    auto before = std::make_unique<VeskarV1BootProfile>(*profile);
    auto copy = std::make_unique<VeskarV1BootProfile>();
    const int refusal = veskar_v1_boot_initial_level_manifest_refusal(profile.get(), path.c_str(), copy.get());
    if (refusal < 0 || refusal > 6) std::abort();
    VeskarV1Launch launch{};
    launch.profile = profile.get();
    const int applied =
        veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(&launch, path.c_str());
    if (applied != (refusal == 0)) std::abort();
    if (!applied) {
        if (std::memcmp(before.get(), profile.get(), sizeof *before) != 0) std::abort();
        return 0;
    }
    // The hand-off names the trace the manifest names.
    VeskarV1CaptureManifest m;
    char trace_md5[33] = "";
    const VeskarV1InitialLevelHandoff &h = profile->handoff;
    if (!veskar_v1_boot_runtime_capture_manifest_from_file(before.get(), path.c_str(), &m) ||
        !m12_file_md5_hex(m.loader_trace_path, trace_md5) ||
        veskar_v1_raw_loader_trace_manifest_initial_level_handoff_is_complete(&h) != 1 ||
        std::strcmp(h.loader_trace_md5, trace_md5) != 0 || std::strcmp(h.system_card_md5, road.card_md5) != 0 ||
        veskar_v1_boot_track02_runtime_trace_allows_soul_room_handoff(profile.get()) != 1)
        std::abort();
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    namespace vk = gktest::veskar;
    static gktest::ScopedTestCatalogue catalogue;
    static const std::string input = fuzzfile::scratch_path("veskar-evidence", ".txt");
    static Road small, disc;
    static const bool ready = [] {
        std::string error;
        const vk::CaptureRun &run = vk::capture_run();
        if (!catalogue.install(vk::catalogue_text() + vk::capture_run_catalogue_statements(run), &error))
            return false;
        static const uint8_t sectors[2352 * 2] = {1, 2, 3};
        small.track02 = fuzzfile::scratch_path("veskar-evidence-track02", ".bin");
        small.card = small.track02;
        small.manifest = fuzzfile::scratch_path("veskar-evidence-manifest", ".txt");
        disc.track02 = fuzzfile::scratch_path("veskar-evidence-us", ".bin");
        disc.card = fuzzfile::scratch_path("veskar-evidence-card", ".pce");
        disc.manifest = fuzzfile::scratch_path("veskar-evidence-us-manifest", ".txt");
        const std::string &us = vk::disc().us_bin;
        const std::string good = fuzzfile::scratch_path("veskar-evidence-good", ".txt");
        if (!fuzzfile::put(small.track02, sectors, sizeof sectors) ||
            !m12_file_md5_hex(small.track02.c_str(), small.track02_md5))
            return false;
        std::memcpy(small.card_md5, small.track02_md5, 33);
        return fuzzfile::put(disc.track02, us.data(), us.size()) &&
               m12_file_md5_hex(disc.track02.c_str(), disc.track02_md5) &&
               fuzzfile::put(disc.card, run.system_card.data(), run.system_card.size()) &&
               m12_file_md5_hex(disc.card.c_str(), disc.card_md5) &&
               fuzzfile::put(good, run.us_coalesced.data(), run.us_coalesced.size()) && name_trace(disc, good) &&
               // The road admits: the captured run's own trace binds.
               apply_manifest(disc, disc.manifest) == 1;
    }();
    if (!ready) std::abort();
    if (!fuzzfile::put(input, data, size)) return 0;

    for (size_t limit : {(size_t)1, (size_t)64, (size_t)VESKAR_EVIDENCE_MANIFEST_LIMIT}) {
        size_t n = 99;
        char *text = veskar_v1_boot_read_evidence_file(input.c_str(), limit, &n);
        if (text && (n != size || n > limit || text[n] != '\0' || std::memcmp(text, data, n) != 0)) std::abort();
        if (!text && n != 0) std::abort();
        std::free(text);
    }

    // The input as a manifest; then as the trace of a manifest naming it
    // rightly. No trace binds to the small image. The disc's road hashes a
    // whole BIN several times, so it is taken only for inputs that begin as
    // a manifest or a trace does.
    const bool text_like = size && (data[0] == 'V' || data[0] == 's');
    for (const Road *road : {&small, &disc}) {
        if (road == &disc && !text_like) continue;
        if (apply_manifest(*road, input) && road == &small) std::abort();
        if (size && name_trace(*road, input) && apply_manifest(*road, road->manifest) && road == &small) std::abort();
    }
    return 0;
}
