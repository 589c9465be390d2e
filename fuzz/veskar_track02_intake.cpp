// Title D's disc intake and the Track 02 path resolution on a fuzzed sheet
// that stands beside a small fixed BIN: whatever the sheet says, the record
// keeps its promises (a known status, a reason only with a refusal, a
// variant only when verified, terminated paths).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_file.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace {

bool terminated(const char *text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

const std::string &sheet_path() {
    static const std::string path = [] {
        const std::string sheet = fuzzfile::scratch_path("veskar-intake", ".cue");
        // The BIN the sheets name ("track.bin"), beside the sheet: three raw
        // sectors of zero user data.
        const std::string bin = sheet.substr(0, sheet.rfind('/') + 1) + "track.bin";
        fuzzfile::scratch_files().push_back(bin);
        std::string raw(3 * 2352, '\0');
        fuzzfile::put(bin, raw.data(), raw.size());
        return sheet;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = sheet_path();
    if (!fuzzfile::put(path, data, size)) return 0;
    VeskarV1Track02Intake r;
    if (veskar_v1_track02_raw_media_intake_discover(path.c_str(), &r) != 1) std::abort();
    if (r.status < 0 || r.status > 2 || r.reason < 0 || r.reason > 11) std::abort();
    if ((r.status == 2) != (r.reason == 0)) std::abort();
    if (r.status != 2 && r.reason != 11 && r.reason != 4 && r.variant) std::abort();
    if (!terminated(r.track02_path, sizeof r.track02_path) || !terminated(r.track02_md5, sizeof r.track02_md5) ||
        !terminated(r.source_path, sizeof r.source_path)) {
        std::abort();
    }
    VeskarV1Track02TraceInput trace;
    const int ready = veskar_v1_track02_raw_media_intake_prepare_trace_input(&r, &trace);
    if (ready && r.status != 2) std::abort();
    char out[VESKAR_TRACK02_MEDIA_PATH];
    const int resolved = veskar_v1_track02_resolve_media_path(path.c_str(), out);
    if (resolved < -1 || resolved > 1 || !terminated(out, sizeof out)) std::abort();
    if (resolved != 1 && out[0]) std::abort();
    return 0;
}
