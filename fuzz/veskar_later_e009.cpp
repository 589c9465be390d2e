// Title D's later system-card read on fuzzed traces over the synthetic US
// BIN (the test support's disc, named by its catalogue): the input is read
// as the plain trace bound with the writer's dynamic CD read capture, then
// as the CD trace searched for the bound record's raw sector (the writer's
// plain trace binding it when the input does not), and line by line through
// the three line parsers. A bound record names the sector its trace did; a
// refusal leaves its record clear.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_later_e009.h"
#include "veskar/trace/veskar_v1_trace_grammar.h"

using gktest::veskar::all_zero;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const gktest::veskar::UsImage &image = gktest::veskar::fuzz_us_image();
    const uint8_t *bytes = image.bytes;
    const char *md5 = image.md5;
    static const VeskarV1DynamicCdReadCapture capture = [&] {
        VeskarV1DynamicCdReadCapture in{}, out{};
        veskar_v1_raw_loader_trace_ingest_mednafen_capture(gktest::veskar::capture_run().us_capture.c_str(), md5, &in);
        veskar_v1_raw_loader_trace_bind_track02_destination_span(&in, bytes, image.size, md5, &out);
        return out;
    }();
    if (!capture.bound) std::abort();
    const std::string text(reinterpret_cast<const char *>(data), size);

    VeskarV1LaterE009Sector sector;
    if (veskar_v1_raw_loader_trace_bind_later_e009_sector(&capture, text.c_str(), bytes, image.size, md5, &sector)) {
        if (sector.raw_offset + sector.bytes / 2048 * 2352 > image.size || sector.e009_record <= sector.loader_sector)
            std::abort();
    } else if (!all_zero(sector)) {
        std::abort();
    }
    static const VeskarV1LaterE009Sector plain = [&] {
        VeskarV1LaterE009Sector s{};
        veskar_v1_raw_loader_trace_bind_later_e009_sector(&capture, gktest::veskar::capture_run().us_later_e009.c_str(),
                                                          bytes, image.size, md5, &s);
        return s;
    }();
    VeskarV1LaterE009RawSectorWitness w;
    const VeskarV1LaterE009Sector &bound = sector.ok ? sector : plain;
    if (veskar_v1_raw_loader_trace_witness_later_e009_raw_sector(&bound, text.c_str(), bytes, image.size, md5, &w)) {
        if (w.e009_record != bound.e009_record || w.sector_bytes != 2352) std::abort();
    } else if (!all_zero(w)) {
        std::abort();
    }

    const char *cursor = text.c_str(), *line = nullptr;
    size_t n = 0;
    while (vkr_trace_next_line(&cursor, &line, &n)) {
        VkrLaterE009Dispatch d;
        VkrLaterE009Return r;
        VkrRawSectorSpan s;
        if (vkr_trace_parse_later_e009_dispatch(line, n, &d) && (d.sector_count == 0 || d.record >= (1u << 24)))
            std::abort();
        if (vkr_trace_parse_later_e009_return(line, n, &r) && r.record >= (1u << 24)) std::abort();
        if (vkr_trace_parse_raw_sector_span(line, n, &s) && (s.bytes != 2352 || !s.span_fnv1a)) std::abort();
    }
    return 0;
}
