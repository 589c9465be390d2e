// Title D's instrumented consumer trace on fuzzed files: inspection and the
// conversion to an event log in a scratch folder. A valid trace converts to
// a new owner-only log whose MD5 the receipt names; any other outcome leaves
// no log behind, and the trace is never changed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "asset_md5_m12.h"
#include "fuzz_file.h"
#include "veskar_v1_mednafen_trace.h"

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
    return 0;
}
