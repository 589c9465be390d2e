// Any bytes as a capture's VDC I/O trace, loaded and then put to the VRAM
// proof against an all-zero snapshot. A complete trace must keep exactly
// its counted writes in sequence; the proof may only claim what it counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "veskar/view/veskar_v1_vdc_io_trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string trace_path = fuzzfile::scratch_path("veskar-vdc-io", ".txt");
    static const std::string vram_path = [] {
        const std::string p = fuzzfile::scratch_path("veskar-vram", ".bin");
        const std::vector<uint8_t> zeros(65536, 0);
        if (!fuzzfile::put(p, zeros.data(), zeros.size())) std::abort();
        return p;
    }();
    if (!fuzzfile::put(trace_path, data, size)) return 0;
    VeskarV1VdcIoTrace trace;
    const int loaded = veskar_v1_mednafen_vdc_io_trace_load_file(trace_path.c_str(), &trace);
    if (loaded != (trace.status == 2)) std::abort();
    if (loaded) {
        if (!trace.writes || trace.write_count == 0) std::abort();
        for (uint32_t i = 0; i < trace.write_count; ++i) {
            if (trace.writes[i].sequence != i || trace.writes[i].value > 255) std::abort();
        }
        VeskarV1VramProof proof;
        const int proven = veskar_v1_mednafen_vdc_io_verify_vram_snapshot(&trace, vram_path.c_str(), &proof);
        if (proof.words_matching + proof.words_differing != proof.words_touched) std::abort();
        if (proven && (!trace.boundary_found || proof.words_differing)) std::abort();
    } else if (trace.writes) {
        std::abort();
    }
    veskar_v1_mednafen_vdc_io_trace_free(&trace);
    return 0;
}
