// Fuzzes the HMX readers: both header parsers, the checksum report, the
// decoder of data and code segments, the code diagnosis and the swoosh
// decoder on the bytes as a whole file; the code decoder on the bytes as a
// code segment (behind the "R#" magic when they lack it); and the zero-run
// expander on the bytes as a stream, to the largest size it can give (at
// most 1 MiB). Run with -malloc_limit_mb=64: nothing may allocate what the
// input only declares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "shared/formats/glimmerak_hmx_container.h"
#include "shared/formats/glimmerak_hmx_decode.h"
#include "shared/formats/glimmerak_hmx_hunk_data_zero_run.h"
#include "shared/formats/rqz_v1_amiga_swsh.h"

volatile unsigned g_sink = 0;

namespace {

void as_file(const uint8_t *data, size_t size) {
    GlimmerakHmxContainer c;
    if (GlimmerakHmxContainer_Parse(data, size, &c) == 0) {
        GlimmerakHmxCheckReport r;
        GlimmerakHmxContainer_VerifyChecksums(data, size, &c, &r);
        g_sink = g_sink + r.common_header.computed + r.bss_hunk.computed + r.data_hunk.computed;
    }
    GlimmerakHmx h;
    if (GlimmerakHmx_Parse(data, size, &h) == 0) {
        if (GlimmerakHmx_Decode(&h) == 0) {
            if (h.data_size) g_sink = g_sink + h.data[h.data_size - 1];
            if (h.code_size) g_sink = g_sink + h.code[h.code_size - 1];
        }
        GlimmerakHmx_Free(&h);
    }
    static RqzV1AmigaSwoosh swoosh;
    g_sink = g_sink + (unsigned)rqz_v1_amiga_swsh_hmx_decode(data, size, &swoosh);
}

void as_code(const uint8_t *data, size_t size) {
    std::vector<uint8_t> seg;
    if (size < 2 || data[0] != 'R' || data[1] != '#') seg = {'R', '#'};
    seg.insert(seg.end(), data, data + size);
    GlimmerakHmxHunkCodeDiagnosis d;
    GlimmerakHmx_HunkCodeDiagnose(seg.data(), seg.size(), &d);
    uint8_t *out = nullptr;
    size_t out_size = 0;
    if (decode_hunk_code(seg.data(), seg.size(), &out, &out_size) == 0) {
        if (out_size) g_sink = g_sink + out[out_size - 1];
        std::free(out);
    }
}

void as_zero_run(const uint8_t *data, size_t size) {
    uint64_t most = GlimmerakHmxHunkData_MaxUncompressedSize(size);
    if (most > (1u << 20)) most = 1u << 20;
    std::vector<uint8_t> out((size_t)most + 1);
    uint64_t produced = 0;
    for (uint64_t target : {most, most / 2, (uint64_t)size}) {
        if (target <= most) GlimmerakHmxHunkData_DecompressZeroRun(data, size, target, out.data(), &produced);
    }
    g_sink = g_sink + (unsigned)produced;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    as_file(data, size);
    as_code(data, size);
    as_zero_run(data, size);
    return 0;
}
