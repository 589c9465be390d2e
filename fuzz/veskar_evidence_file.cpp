// Title D's launch evidence on fuzzed files: the evidence reader at several
// limits, and the initial-level manifest application with the input as the
// manifest file or as the loader trace it names. Evidence is never admitted
// while the trace readers are missing, and a refusal leaves the profile as
// it was.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "asset_md5_m12.h"
#include "fuzz_file.h"
#include "veskar_v1_capture_manifest.h"
#include "veskar_v1_launch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string input = fuzzfile::scratch_path("veskar-evidence", ".txt");
    static const std::string track02 = fuzzfile::scratch_path("veskar-evidence-track02", ".bin");
    static const std::string manifest = fuzzfile::scratch_path("veskar-evidence-manifest", ".txt");
    static char track02_md5[33];
    static const bool ready = [] {
        static const uint8_t sectors[2352 * 2] = {1, 2, 3};
        return fuzzfile::put(track02, sectors, sizeof sectors) && m12_file_md5_hex(track02.c_str(), track02_md5);
    }();
    if (!ready || !fuzzfile::put(input, data, size)) return 0;

    for (size_t limit : {(size_t)1, (size_t)64, (size_t)VESKAR_EVIDENCE_MANIFEST_LIMIT}) {
        size_t n = 99;
        char *text = veskar_v1_boot_read_evidence_file(input.c_str(), limit, &n);
        if (text && (n != size || n > limit || text[n] != '\0' || std::memcmp(text, data, n) != 0)) std::abort();
        if (!text && n != 0) std::abort();
        std::free(text);
    }

    VeskarV1BootProfile profile;
    veskar_v1_boot_profile_init(&profile);
    profile.hash_verified = 1;
    std::memcpy(profile.graphics_path, track02.c_str(), track02.size() + 1);
    std::memcpy(profile.graphics_md5, track02_md5, 33);
    // The input as the loader trace of a manifest that names it rightly.
    char trace_md5[33] = "";
    if (size && m12_file_md5_hex(input.c_str(), trace_md5)) {
        const std::string text = "VESKAR_CAPTURE_MANIFEST_V2\ntrack02_path=" + track02 + "\ntrack02_md5=" +
                                 track02_md5 + "\nsystem_card_path=" + track02 + "\nsystem_card_md5=" +
                                 track02_md5 + "\nloader_trace_path=" + input + "\nloader_trace_md5=" + trace_md5;
        fuzzfile::put(manifest, text.data(), text.size());
    }
    VeskarV1BootProfile before = profile;
    VeskarV1Launch launch{};
    launch.profile = &profile;
    for (const std::string *path : {&input, &manifest}) {
        VeskarV1BootProfile copy;
        const int refusal = veskar_v1_boot_initial_level_manifest_refusal(&profile, path->c_str(), &copy);
        if (refusal < 1 || refusal > 6) std::abort();
        if (veskar_v1_boot_startup_launch_apply_track02_initial_level_capture_manifest_from_file(&launch,
                                                                                                path->c_str()))
            std::abort();
        if (std::memcmp(&before, &profile, sizeof profile) != 0) std::abort();
    }
    return 0;
}
