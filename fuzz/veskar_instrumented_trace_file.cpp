// Title D's instrumented consumer trace on fuzzed files: inspection and the
// conversion to an event log in a scratch folder. A valid trace converts to
// a new owner-only log whose MD5 the receipt names; any other outcome leaves
// no log behind, and the trace is never changed.
//
// The same input then edits a valid capture artifact bundle (bytes written
// over it at positions it picks) that is read back against its plan and a
// valid trace: an imported artifact holds the plan's routes and the
// bundle's MD5, any other outcome holds nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/media/asset_md5_m12.h"
#include "fuzz/fuzz_file.h"
#include "shared/media/veskar_campaign_media.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_capture_artifact.h"
#include "veskar/trace/veskar_v1_mednafen_trace.h"

namespace {

const char kValidTrace[] =
    "source=mednafen-pce-instrumented\n"
    "huc6280_loader_cd_read pc=4090 record=b52 destination=3800 byte_count=2048 payload_checksum=1a2b3c4d\n"
    "huc6280_dungeon_consumer pc=3a00 payload_offset=114 byte_count=876 window_checksum=deadbeef\n"
    "huc6280_object_consumer pc=3b20 payload_offset=480 byte_count=896 window_checksum=c0ffee\n"
    "consumer_trace_checksum=5eed\n";

VeskarV1Track02CaptureTargetPlan make_plan() {
    VeskarV1Track02CaptureTargetPlan p{};
    for (uint32_t &h : p.header) h = 1;
    for (uint32_t i = 0; i < 3; ++i) {
        VeskarV1Track02CaptureRoute &r = p.routes[i];
        r.route = i;
        r.variant = 2;
        std::snprintf(r.track02_md5, sizeof r.track02_md5, "%s", veskar_v1_track02_md5_for_variant(2));
        r.cd_record = 0xB00 + i;
        r.loader_offset = 0x100 * (i + 1);
        r.loader_bytes = 2048;
        r.loader_checksum = 0x1111 + i;
        r.palette_identity = 0x2222 + i;
        r.bitmap_bytes = 512;
        r.bitmap_identity = 0x3333 + i;
        r.destination_record = 0xC00 + i;
        r.destination_bytes = 256;
        r.destination_identity = 0x4444 + i;
    }
    return p;
}

std::string bundle_text(const VeskarV1Track02CaptureTargetPlan &p, const char *trace_md5) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "VESKAR_TRACK02_CAPTURE_ARTIFACT_BUNDLE_V1\ntrack02_md5=%s\nmednafen_trace_md5=%s\n"
                  "capture_target_plan_fnv1a=%x\ncampaign_route=2\ndescriptor_selector=2a\ndescriptor_ordinal=7\n"
                  "descriptor_source_hash=abc\n",
                  p.routes[0].track02_md5, trace_md5, veskar_v1_track02_capture_target_plan_identity(&p));
    std::string b = line;
    for (const VeskarV1Track02CaptureRoute &r : p.routes) {
        std::snprintf(line, sizeof line,
                      "route=%u cd_record=%x loader_offset=%llx loader_bytes=%llu loader_checksum=%x "
                      "palette_identity=%x bitmap_offset=%llx bitmap_bytes=%llu bitmap_identity=%x "
                      "destination_record=%x destination_offset=%llx destination_bytes=%llu destination_identity=%x\n",
                      r.route, r.cd_record, (unsigned long long)r.loader_offset, (unsigned long long)r.loader_bytes,
                      r.loader_checksum, r.palette_identity, (unsigned long long)r.bitmap_offset,
                      (unsigned long long)r.bitmap_bytes, r.bitmap_identity, r.destination_record,
                      (unsigned long long)r.destination_offset, (unsigned long long)r.destination_bytes,
                      r.destination_identity);
        b += line;
    }
    return b;
}

void import_edited_bundle(const uint8_t *data, size_t size) {
    static const std::string trace = fuzzfile::scratch_path("veskar-instrumented-valid", ".txt");
    static const std::string bundle = fuzzfile::scratch_path("veskar-capture-bundle", ".txt");
    static const VeskarV1Track02CaptureTargetPlan plan = make_plan();
    static char trace_md5[33] = "";
    if (!trace_md5[0] && (!fuzzfile::put(trace, kValidTrace, sizeof kValidTrace - 1) ||
                          !m12_file_md5_hex(trace.c_str(), trace_md5)))
        std::abort();
    std::string text = bundle_text(plan, trace_md5);
    // Pairs of (position, byte); an odd last byte cuts the text there.
    for (size_t i = 0; i + 1 < size && i < 32; i += 2) text[data[i] * 7u % text.size()] = (char)data[i + 1];
    if (size % 2) text.resize(data[size - 1] * 3u % (text.size() + 1));
    char bundle_md5[33] = "";
    if (!fuzzfile::put(bundle, text.data(), text.size())) return;
    if (!text.empty() && !m12_file_md5_hex(bundle.c_str(), bundle_md5)) std::abort();
    const VeskarV1Track02CaptureArtifactRequest q{bundle.c_str(), bundle_md5, trace.c_str(), trace_md5};
    VeskarV1Track02CaptureArtifact a;
    if (veskar_v1_track02_capture_artifact_import(&plan, &q, &a) != 1 || a.status > 2) std::abort();
    if (a.status == 2) {
        if (a.final_flag != 1 || std::strcmp(a.artifact_md5, bundle_md5) != 0 ||
            std::strcmp(a.trace_md5, trace_md5) != 0 || a.campaign_route > 2 || !a.descriptor_selector)
            std::abort();
        for (int i = 0; i < 3; ++i)
            if (a.cd_record[i] != plan.routes[i].cd_record || a.loader_checksum[i] != plan.routes[i].loader_checksum ||
                a.destination_identity[i] != plan.routes[i].destination_identity)
                std::abort();
    } else if (a.final_flag || a.cd_record[0] || a.artifact_md5[0]) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string trace = fuzzfile::scratch_path("veskar-instrumented", ".txt");
    static const std::string log = fuzzfile::scratch_path("veskar-instrumented-log", ".txt");
    if (!fuzzfile::put(trace, data, size)) return 0;
    unlink(log.c_str());
    char md5[33] = "";
    if (!m12_file_md5_hex(trace.c_str(), md5)) return 0;

    VeskarV1MednafenTraceFileReceipt inspected;
    if (!veskar_v1_track02_mednafen_trace_inspect_file(trace.c_str(), &inspected)) std::abort();
    if (inspected.status != 1 && inspected.status != 3) std::abort();
    if ((inspected.status == 3) != (inspected.trace_admitted == 1) ||
        (inspected.status == 3 && std::strcmp(inspected.trace_md5, md5) != 0))
        std::abort();

    VeskarV1MednafenTraceConversion q{trace.c_str(), md5, log.c_str()};
    VeskarV1MednafenTraceFileReceipt r;
    if (!veskar_v1_track02_mednafen_trace_convert_file(&q, &r)) std::abort();
    struct stat st;
    const bool exists = stat(log.c_str(), &st) == 0;
    if (r.status == 2) {
        char log_md5[33] = "";
        if (inspected.status != 3 || !exists || (st.st_mode & 0777) != 0600 ||
            !m12_file_md5_hex(log.c_str(), log_md5) || std::strcmp(log_md5, r.event_log_md5) != 0)
            std::abort();
    } else if (exists || inspected.status == 3) {
        std::abort();
    }
    char after[33] = "";
    if (!m12_file_md5_hex(trace.c_str(), after) || std::strcmp(after, md5) != 0) std::abort();
    import_edited_bundle(data, size);
    return 0;
}
