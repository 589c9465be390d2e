// Title D's trace grammar at a player's trace size: the dynamic CD read
// capture of the synthetic US BIN (veskar_capture_run.h) padded to 1 MiB
// with lines of the other kinds an instrumented run writes, ingested and
// its span bound to the disc. Goal: at least 100 MB/s of trace text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_support.h"
#include "support/testbuild/test_catalogue_file.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_dynamic_cd_read.h"

namespace {

namespace vk = gktest::veskar;

std::string g_dir;
std::string g_trace;
gktest::ScopedTestCatalogue *g_catalogue = nullptr;

// Lines of the kinds the ingest passes over, in the plain form.
std::string padding_line(unsigned i) {
    // Large enough for the longest of the four forms with its newline, even when the counters have
    // ten digits; snprintf would cut a longer one and lose the newline.
    char line[256];
    // The four kinds take turns by line number, so a long stretch of padding holds them in equal
    // shares.
    switch (i % 4) {
    case 0:
        std::snprintf(
            line, sizeof line,
            "pce_cd_fifo_origin_main_ram_receipt generation=%u source_lba=4257 source_offset=%u "
            "fifo_sequence=%u reader_pc=e9c0 logical_destination=%x physical_destination=%x "
            "writer_pc=3a10 "
            "writer_physical_pc=1f1a10 value=%x\n",
            i / 4, 16 + i % 2048, i, 0x3800 + i % 2048, 0x1F1800 + i % 2048, i & 0xFF);
        break;
    case 1:
        std::snprintf(line, sizeof line,
                      "pce_cd_register_write cpu_pc=e981 physical=1801 data=%x\n", i & 0xFF);
        break;
    case 2:
        std::snprintf(
            line, sizeof line,
            "main_ram_loader_write sequence=%u dispatch_sequence=unbound logical_destination=%x "
            "physical_destination=%x value=%x writer_pc=4012 writer_physical_pc=1f2012\n",
            i, 0x2700 + i % 0x1100, 0x1F0700 + i % 0x1100, i & 0xFF);
        break;
    default:
        // The command bytes agree with the fields beside them: 0010a1 is sector 4257 and the
        // following 01 is the count of one.
        std::snprintf(line, sizeof line,
                      "scsi_read_command generation=%u opcode=8 cdb=080010a10100 start_lba=4257 "
                      "sector_count=1\n",
                      i);
        break;
    }
    return line;
}

// The capture with padding after every line, up to 1 MiB.
std::string padded_capture(const std::string &capture) {
    std::string lines[32];
    size_t count = 0;
    for (size_t at = 0; at < capture.size() && count < 32;) {
        const size_t end = capture.find('\n', at);
        // The + 1 takes the newline along, so the lines can be put back as they were. The
        // capture's last line must end in one too.
        lines[count++] = capture.substr(at, end - at + 1);
        at = end + 1;
    }
    const size_t limit = 1u << 20;
    std::string out;
    unsigned next = 0;
    for (size_t l = 0; l < count; ++l) {
        out += lines[l];
        const size_t share = (limit - capture.size()) / count;
        const size_t stop = out.size() + share;
        // Adds whole lines only, so each share may end a little short and the total can't pass the
        // limit. The line that didn't fit keeps its number and opens the next share, so no number
        // is skipped.
        for (std::string p = padding_line(next); out.size() + p.size() <= stop;
             p = padding_line(++next))
            out += p;
    }
    return out;
}

void BM_IngestAndBind(benchmark::State &state) {
    const std::string &image = vk::disc().us_bin;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const std::string md5 = veskar_v1_track02_md5_for_variant(2);
    benchsupport::timed_loop(state, "ingest-and-bind", [&] {
        VeskarV1DynamicCdReadCapture in, bound;
        // The second call works on what the first one filled in, and the || skips it when the
        // ingest fails.
        if (veskar_v1_raw_loader_trace_ingest_mednafen_capture(g_trace.c_str(), md5.c_str(), &in) !=
                1 ||
            veskar_v1_raw_loader_trace_bind_track02_destination_span(&in, bytes, image.size(),
                                                                     md5.c_str(), &bound) != 1)
            state.SkipWithError("the padded capture did not bind");
        benchmark::DoNotOptimize(bound);
    });
    // The rate is for trace text, not for the image; at the goal of 100 MB/s one pass takes about
    // 10.5 ms.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)g_trace.size());
}

BENCHMARK(BM_IngestAndBind)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool prepare() {
    g_catalogue = new gktest::ScopedTestCatalogue;
    std::string error;
    if (!g_catalogue->install(vk::catalogue_text(), &error)) return false;
    g_trace = padded_capture(vk::capture_run().us_capture);
    // Accepts 1,044,481 to 1,048,576 bytes, so the rate is measured on a trace that is really
    // padded to nearly the full size.
    return g_trace.size() <= (1u << 20) && g_trace.size() > (1u << 20) - 4096;
}

void report() {
    std::printf("trace text: %zu bytes, %zu lines\n", g_trace.size(),
                (size_t)std::count(g_trace.begin(), g_trace.end(), '\n'));
    delete g_catalogue;
    g_catalogue = nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    return benchsupport::run_main(
        argc, argv,
        {"veskar_trace_grammar", "true", "", "the synthetic title D disc and its captured run",
         prepare, report, &g_dir});
}
